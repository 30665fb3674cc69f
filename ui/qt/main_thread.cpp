#include "ui/main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tovrin::ui {

void postToUiThread(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no interface thread left to serve, only a program
    // on its way out.
    if (!app) return;
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

}  // namespace tovrin::ui
