#include "form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Verdaxton"));
    QCoreApplication::setApplicationName(QStringLiteral("Verdaxton"));
    Form1 window;
    window.Form_Load();
    window.show();
    return app.exec();
}
