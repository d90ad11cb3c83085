/*
 * Joins the arguments Qt left over with those withheld from it, in command-line order.
 */
#include "framework/command_line.h"

#include <QCoreApplication>
#include <QStringList>

#include "framework/host.h"

namespace fw {

std::vector<std::string> CommandArguments() {
    EnsureQtApplication();
    const QStringList all = QCoreApplication::arguments();
    std::vector<std::string> out;
    // Index 0 is the program's name, so the copy starts at 1.
    for (qsizetype i = 1; i < all.size(); ++i) out.push_back(all[i].toStdString());
    const std::vector<std::string>& rest = ArgumentsAfterOptions();
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace fw
