#include "form1.h"
#include "singleinstance.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Verdaxton"));
    QCoreApplication::setApplicationName(QStringLiteral("Verdaxton"));
    // Files and folders named at the start go to the window already open, if one takes them.
    const QStringList paths = SingleInstance::PathsFromArguments(app.arguments().mid(1));
    if (!paths.isEmpty() && SingleInstance::HandOff(paths))
        return 0;
    Form1 window;
    window.Form_Load();
    const SingleInstance::Receiver intoWindow = SingleInstance::IntoWindow(window);
    SingleInstance instance(intoWindow);
    window.show();
    if (!paths.isEmpty())
        intoWindow(paths); // as a drop adds them, once the window runs
    return app.exec();
}
