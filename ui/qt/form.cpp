#include "ui/form.h"

#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QWidget>

#include "ui/control.h"
#include "ui/menu.h"
#include "ui/qt/art.h"
#include "ui/qt/convert.h"
#include "ui/qt/native.h"
#include "ui/twips.h"

namespace tovrin::ui {

namespace {
// Frame and title bar together, for a window the window manager has not framed yet.
constexpr int kDefaultFrameTwips = 360;
}  // namespace

// The close box unloads the form instead of letting Qt just hide the window.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form& form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        form_.closeBoxPressed();
    }
    // Some platforms frame the window as it is shown; X11 window managers frame it a
    // little later and move it into the frame.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        form_.refitToFrame();
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        form_.refitToFrame();
    }

private:
    Form& form_;
};

Form::Form(FormManager& forms, FormId id)
    : forms_(forms), id_(id), impl_(std::make_unique<Impl>(Impl{new FormWindow(*this)})) {
    widget()->setAttribute(Qt::WA_QuitOnClose, false);
    widget()->setFont(toQ(Font{}));
    setCaption("");
}

Form::~Form() {
    delete widget();
}

void Form::showWindow() {
    widget()->show();
    widget()->raise();
    widget()->activateWindow();
}

void Form::hideWindow() {
    widget()->hide();
}

bool Form::Visible() const {
    return widget()->isVisible();
}

void Form::showCaption() {
    // Qt puts the program's name in a title bar left empty; a blank keeps it empty.
    widget()->setWindowTitle(caption_.empty() ? QStringLiteral(" ") : toQ(caption_));
}

void Form::setClientSize(int widthTwips, int heightTwips) {
    widget()->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    // A control placed before the window had its size learns now whether it lies in it.
    for (Control* c : controls_) c->Move(c->Left(), c->Top(), c->Width(), c->Height());
}

int Form::frameTwips() const {
    const int frame = pixelsToTwips(widget()->frameGeometry().height() - widget()->height());
    return frame > 0 ? frame : kDefaultFrameTwips;
}

void Form::setClientHeight(int clientTwips) {
    widget()->setFixedHeight(std::max(0, twipsToPixels(clientTwips)));
}

int Form::Height() const {
    // The frame is only known once the window manager has framed the window; the height
    // asked for is the one that counts.
    if (outerHeight_ > 0) return outerHeight_;
    return pixelsToTwips(widget()->height()) + frameTwips();
}

int Form::ScaleHeight() const {
    return pixelsToTwips(widget()->height());
}

void Form::setBackColor(Color c) {
    QPalette p = widget()->palette();
    p.setColor(QPalette::Window, toQ(c));
    widget()->setPalette(p);
    widget()->setAutoFillBackground(true);
}

void Form::setIcon(const std::string& path) {
    widget()->setWindowIcon(artIcon(toQ(path)));
}

void Form::PopupMenu(Menu& menu) {
    QPoint at = QCursor::pos();
    // Opened from the keyboard while the pointer rests elsewhere, the menu comes up by
    // the control that has the focus rather than far from where the user is looking.
    QWidget* focus = widget()->focusWidget();
    if (!widget()->frameGeometry().contains(at) && focus) {
        const QRect place = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        at = focus->mapToGlobal(place.isValid() ? place.bottomLeft() : QPoint(0, focus->height()));
    }
    menu.nativeMenu()->popup(at);
}

void Form::setTabOrder(std::initializer_list<Control*> controls) {
    QWidget* previous = nullptr;
    for (Control* c : controls) {
        if (previous) QWidget::setTabOrder(previous, c->widget());
        previous = c->widget();
    }
}

}  // namespace tovrin::ui
