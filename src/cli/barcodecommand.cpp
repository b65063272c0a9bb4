// qelvar-cli barcode: renders one symbol to a PNG or SVG file, so labels can
// be printed from a script and tests can hand the picture to a real reader.

#include "cli/commands.h"

#include "barcode/barcodeerror.h"
#include "barcode/barcodeimage.h"
#include "barcode/tasbarcode.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSaveFile>
#include <cmath>
#include <optional>

namespace qelvar::cli {

int RunBarcodeCommand(const QStringList &args, QTextStream &out, QTextStream &err);

namespace {

// Readers want a light margin of about ten modules on both sides.
constexpr int QuietModules = 10;

// Printed by --help on stdout with exit code 0.
const char *const Usage =
    "用法: qelvar-cli barcode --type 类型 --text 内容 [--modul 1-49] [--height 像素]\n"
    "       [--angle 角度] [--ratio 宽窄比] [--show none|code|typ|both]\n"
    "       [--position top-left|top-right|top-center|bottom-left|bottom-right|bottom-center]\n"
    "       [--checksum] (--png 文件 | --svg 文件)\n"
    "类型: 2_5_interleaved 2_5_industrial 2_5_matrix Code39 \"Code39 Extended\" Code128A\n"
    "      Code128B Code128C Code93 \"Code93 Extended\" MSI PostNet Codebar EAN8 EAN13\n"
    "      UPC_A UPC_E0 UPC_E1 \"UPC Supp2\" \"UPC Supp5\" EAN128A EAN128B EAN128C\n";

// Holds every setting as raw text with its default. The conversion and range checks happen after
// the whole line is parsed. The optional text keeps "--text=" (empty) apart from a missing --text.
struct Options {
    QString type;
    std::optional<QString> text;
    QString modul = QStringLiteral("2");
    QString height = QStringLiteral("80");
    QString angle = QStringLiteral("0");
    QString ratio = QStringLiteral("2");
    QString show = QStringLiteral("none");
    QString position = QStringLiteral("top-left");
    bool checksum = false;
    QString png;
    QString svg;
    bool help = false;
};

// Thrown for anything wrong on the command line (exit code 2).
struct UsageError {
    QString message;
};

Options Parse(const QStringList &args)
{
    Options options;
    const QList<std::pair<QString, QString *>> valued = {
        {QStringLiteral("--type"), &options.type},
        {QStringLiteral("--modul"), &options.modul},
        {QStringLiteral("--height"), &options.height},
        {QStringLiteral("--angle"), &options.angle},
        {QStringLiteral("--ratio"), &options.ratio},
        {QStringLiteral("--show"), &options.show},
        {QStringLiteral("--position"), &options.position},
        {QStringLiteral("--png"), &options.png},
        {QStringLiteral("--svg"), &options.svg},
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args.at(i);
        std::optional<QString> value;
        // Both "--text X" and "--text=X".
        const auto equals = name.indexOf(QLatin1Char('='));
        if (name.startsWith(QLatin1String("--")) && equals > 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        // Uses the inline value if there is one, otherwise it consumes the next argument whatever
        // it is: "--text --png" sets the text to "--png".
        const auto takeValue = [&]() {
            if (value)
                return *value;
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("选项 %1 缺少取值").arg(name)};
            return args.at(++i);
        };

        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            options.help = true;
            continue;
        }
        if (name == QLatin1String("--checksum")) {
            // A flag with "=value" is a usage error rather than being silently ignored.
            if (value)
                throw UsageError{QStringLiteral("选项 --checksum 不带取值")};
            options.checksum = true;
            continue;
        }
        if (name == QLatin1String("--text")) {
            options.text = takeValue();
            continue;
        }
        // Anything unmatched, including a bare word, throws. A repeated option simply overwrites
        // the earlier value.
        bool known = false;
        for (const auto &[option, target] : valued) {
            if (name == option) {
                *target = takeValue();
                known = true;
                break;
            }
        }
        if (!known)
            throw UsageError{QStringLiteral("未知的选项 %1").arg(name)};
    }
    return options;
}

int ToInt(const QString &text, const QString &option, int low, int high, const QString &what)
{
    bool ok = false;
    // Leading and trailing blanks are allowed. The range is inclusive, so --modul 49 passes and 50
    // fails.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        throw UsageError{QStringLiteral("%1 应为%2，收到“%3”").arg(option, what, text)};
    return value;
}

double ToDouble(const QString &text, const QString &option, bool positive)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || (positive && value <= 0))
        throw UsageError{
            QStringLiteral("%1 应为%2，收到“%3”")
                .arg(option, positive ? QStringLiteral("正数") : QStringLiteral("数字"), text)};
    return value;
}

TBarcodeOption ToShow(const QString &text)
{
    const QString key = text.trimmed().toLower();
    if (key == QLatin1String("none"))
        return bcoNone;
    if (key == QLatin1String("code"))
        return bcoCode;
    // "type" is taken as an alias of "typ", and all words are case-insensitive.
    if (key == QLatin1String("typ") || key == QLatin1String("type"))
        return bcoTyp;
    if (key == QLatin1String("both"))
        return bcoBoth;
    throw UsageError{QStringLiteral("--show 应为 none、code、typ 或 both，收到“%1”").arg(text)};
}

TShowTextPosition ToPosition(const QString &text)
{
    const QStringList names = {
        QStringLiteral("top-left"),     QStringLiteral("top-right"),
        QStringLiteral("top-center"),   QStringLiteral("bottom-left"),
        QStringLiteral("bottom-right"), QStringLiteral("bottom-center"),
    };
    const auto index = names.indexOf(text.trimmed().toLower());
    if (index < 0)
        throw UsageError{QStringLiteral("--position 应为 %1，收到“%2”")
                             .arg(names.join(QStringLiteral("、")), text)};
    // The list index is cast directly, so the names must stay in the same order as
    // TShowTextPosition.
    return static_cast<TShowTextPosition>(index);
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit. A failed open, a short write or a failed
    // commit returns false and leaves any existing file untouched.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

} // namespace

int RunBarcodeCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Declared outside the try so the validated settings and paths survive into the rendering
    // step.
    TAsBarcode barcode;
    QString png;
    QString svg;
    try {
        const Options options = Parse(args);
        if (options.help) {
            out << Usage;
            return 0;
        }
        if (options.type.isEmpty())
            throw UsageError{QStringLiteral("缺少 --type")};
        if (!options.text)
            throw UsageError{QStringLiteral("缺少 --text")};
        if (options.png.isEmpty() && options.svg.isEmpty())
            throw UsageError{QStringLiteral("缺少输出文件：--png 或 --svg")};
        TBarcodeType typ = bcCodeEAN13;
        // The default type is only a placeholder, since a failed lookup throws before it is used.
        if (!BarcodeTypeFromName(options.type, &typ))
            throw UsageError{QStringLiteral("未知的条码类型“%1”").arg(options.type)};

        barcode.SetTyp(typ);
        barcode.SetText(*options.text);
        barcode.SetModul(ToInt(options.modul, QStringLiteral("--modul"), 1, 49,
                               QStringLiteral(" 1 到 49 的整数")));
        barcode.SetHeight(
            ToInt(options.height, QStringLiteral("--height"), 1, 10000, QStringLiteral("正整数")));
        barcode.SetAngle(ToDouble(options.angle, QStringLiteral("--angle"), false));
        barcode.SetRatio(ToDouble(options.ratio, QStringLiteral("--ratio"), true));
        barcode.SetShowText(ToShow(options.show));
        barcode.SetShowTextPosition(ToPosition(options.position));
        barcode.SetChecksum(options.checksum);
        png = options.png;
        svg = options.svg;
    } catch (const UsageError &e) {
        err << "barcode: " << e.message << '\n';
        // Every command-line mistake ends here with exit code 2, while rendering and file failures
        // use 1.
        return 2;
    }

    // Fonts come from the platform: without a QGuiApplication there is no
    // text to draw, and Qt would abort rather than fail.
    if (barcode.ShowText() != bcoNone &&
        !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << "barcode: 显示文字需要图形环境（QGuiApplication），请用 --show none\n";
        return 1;
    }

    try {
        if (!png.isEmpty()) {
            // The PNG is encoded into memory first, so a BarcodeError from rendering leaves no
            // file behind. Writing then goes through WriteFile in one step.
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            // A quiet margin of QuietModules is added on both sides of the rendered symbol.
            RenderBarcodeImage(barcode, QuietModules).save(&buffer, "PNG");
            if (!WriteFile(png, data)) {
                err << "barcode: 无法写入文件 " << png << '\n';
                return 1;
            }
        }
        // With both outputs given, the PNG is written first, and an SVG failure leaves that PNG in
        // place.
        if (!svg.isEmpty() && !WriteFile(svg, RenderBarcodeSvg(barcode, QuietModules))) {
            err << "barcode: 无法写入文件 " << svg << '\n';
            return 1;
        }
    } catch (const BarcodeError &e) {
        err << "barcode: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

namespace {

// Registered during static initialisation under the name "barcode", with the help line shown in
// the command list.
const CommandRegistration barcodeRegistration{
    {"barcode",
     "barcode --type TYPE --text TEXT [--modul N] [--height PX] [--angle DEG]\n"
     "        [--show none|code|typ|both] [--checksum] --png|--svg OUT   生成条码图片",
     &RunBarcodeCommand, true}};

} // namespace

} // namespace qelvar::cli
