#include "documents/ui/documentwindows.h"

#include "documents/ui/tfrmmdidcldb.h"
#include "documents/ui/tfrmmdidclrk.h"
#include "documents/ui/tfrmmdidcltc.h"
#include "documents/ui/tfrmmdidcpdb.h"
#include "documents/ui/tfrmmdidcpjh.h"
#include "documents/ui/tfrmmdidcprk.h"
#include "documents/ui/tfrmmdidcptc.h"
#include "documents/ui/tfrmmdidhksq.h"
#include "documents/ui/tfrmmdidhkzf.h"
#include "documents/ui/tfrmmodsheetfind.h"
#include "session/session.h"
#include "session/ui/tfrmmain.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QPointer>

namespace qelvar {

namespace {

// The finder the document windows of one main window share, kept on the
// main window itself so that the menu items and the windows opened from a
// trace find the same one. It reads the book of the session; a new login
// gets a new one.
class SharedFinder : public QObject {
public:
    explicit SharedFinder(TFrmMain &main) : QObject(&main), m_main(main)
    {
        setObjectName(QStringLiteral("SharedSheetFinder"));
    }

    static SharedFinder &of(TFrmMain &main)
    {
        for (QObject *child : main.children())
            if (auto *shared = dynamic_cast<SharedFinder *>(child))
                return *shared;
        return *new SharedFinder(main);
    }

    TFrmModSheetFind *finder()
    {
        if (!m_finder) {
            m_finder = new TFrmModSheetFind(*m_main.session().book(), &m_main);
            connect(&m_main.session(), &Session::closed, m_finder, &QObject::deleteLater);
        }
        return m_finder;
    }

private:
    TFrmMain &m_main;
    QPointer<TFrmModSheetFind> m_finder;
};

template <class Form> DocumentWindow *open(TFrmMain &main)
{
    try {
        return main.OpenForm<Form>(
            [&main] { return new Form(main.session(), SharedFinder::of(main).finder()); });
    } catch (const StoreError &e) {
        MsgWarn(e.message(), &main);
        return nullptr;
    }
}

// The nine windows by kind code, with their menu actions.
struct KindWindow {
    const char *code;
    const char *action;
    DocumentWindow *(*open)(TFrmMain &);
};
const KindWindow kKindWindows[] = {
    {"CLRK", "AcDatCLRK", &open<TFrmMDIdCLRK>}, {"CLDB", "AcDatCLDB", &open<TFrmMDIdCLDB>},
    {"CLTC", "AcDatCLTC", &open<TFrmMDIdCLTC>}, {"CPTC", "AcDatCPTC", &open<TFrmMDIdCPTC>},
    {"CPRK", "AcDatCPRK", &open<TFrmMDIdCPRK>}, {"CPDB", "AcDatCPDB", &open<TFrmMDIdCPDB>},
    {"CPJH", "AcDatCPJH", &open<TFrmMDIdCPJH>}, {"HKZF", "AcDatHKZF", &open<TFrmMDIdHKZF>},
    {"HKSQ", "AcDatHKSQ", &open<TFrmMDIdHKSQ>}};

} // namespace

void InstallDocumentWindows(TFrmMain &main)
{
    SharedFinder::of(main);
    for (const KindWindow &k : kKindWindows) {
        const auto opener = k.open;
        main.setWindowOpener(QLatin1String(k.action), [&main, opener] { opener(main); });
    }
}

DocumentWindow *OpenDocumentWindow(TFrmMain &main, const QString &kindCode, qint64 number)
{
    const QString code = kindCode.trimmed();
    for (const KindWindow &k : kKindWindows) {
        if (code.compare(QLatin1String(k.code), Qt::CaseInsensitive) != 0)
            continue;
        DocumentWindow *window = k.open(main);
        if (window)
            window->DoOpenSheet(number);
        return window;
    }
    return nullptr;
}

} // namespace qelvar
