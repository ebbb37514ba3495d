#include <QApplication>
#include <QMainWindow>

// Placeholder until the main window lands.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Olmar Vantoris Offline"));
    w.show();
    return app.exec();
}
