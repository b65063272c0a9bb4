// material variants: a material's colours, sizes and models from the command
// line, with the rules of the material register's lists.

#include "cli/articlecli.h"
#include "cli/commands.h"

namespace qelvar::cli {

namespace {

int RunMaterialCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty() || args.first() != QLatin1String("variants"))
        return ArticleBadArguments(err, QStringLiteral("material variants FILE MATERIAL ..."));
    return RunArticleVariants(true, args.mid(1), out, err);
}

const CommandRegistration reg{
    {"material",
     "material variants FILE MATERIAL [--colours 红,蓝] [--sizes S,M] [--models …] [--user 名]\n"
     "                                 设定或列出材料的色号、尺码、型号",
     &RunMaterialCommand}};

} // namespace

} // namespace qelvar::cli
