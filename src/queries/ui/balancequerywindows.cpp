/*
 * Registers the five balance query windows with the main window, each under its action name. Every
 * form built this way gets a document opener that sends a traced document to the main window's
 * document window.
 */
#include "queries/ui/balancequerywindows.h"

#include "documents/ui/documentwindows.h"
#include "queries/ui/tfrmancquhkmoney.h"
#include "queries/ui/tfrmancqukccargo.h"
#include "session/ui/windowinstall.h"

namespace qelvar {

namespace {

// The balance windows open the documents their traces list in the main
// window.
template <class Form> void install(TFrmMain &main, const char *action)
{
    // The factory and the opener both capture main by reference, so they rely on the main window
    // still existing whenever they run; each call builds a new form on the main window's session.
    InstallWindow<Form>(main, action, [&main] {
        auto *form = new Form(main.session());
        form->setDocumentOpener([&main](const QString &kindCode, qint64 number) {
            OpenDocumentWindow(main, kindCode, number);
        });
        return form;
    });
}

} // namespace

void InstallBalanceQueryWindows(TFrmMain &main)
{
    install<TFrmMDIqUCLKC>(main, "AcQryUCLKC");
    install<TFrmMDIqUCJKC>(main, "AcQryUCJKC");
    install<TFrmMDIqUCPKC>(main, "AcQryUCPKC");
    install<TFrmMDIqUYSHK>(main, "AcQryUYSHK");
    install<TFrmMDIqUYFHK>(main, "AcQryUYFHK");
}

} // namespace qelvar
