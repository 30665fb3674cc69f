// The floor that the program's start-up is measured against: a bare Qt window of the
// main window's size holding a list of three games, with nothing else at all.

#include <QApplication>
#include <QListWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QListWidget list;
    list.addItems({"Crash Bandicoot", "Tekken 3", "Vagrant Story"});
    list.resize(485, 390);
    list.show();
    return app.exec();
}
