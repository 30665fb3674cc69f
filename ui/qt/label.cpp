#include "ui/label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <optional>

#include "ui/qt/convert.h"
#include "ui/qt/native.h"

namespace tovrin::ui {

namespace {

QLabel* label(QWidget* w) {
    return static_cast<QLabel*>(w);
}

}  // namespace

// The captions were laid out for "MS Sans Serif"; this desktop's fonts run wider, and a
// caption that wraps out of its box would lose its last words. Such a caption is drawn
// a little smaller, never below a readable size, so all of it stays in view.
class Label::CaptionFit : public QObject {
public:
    explicit CaptionFit(QLabel* label) : QObject(label), label_(label) {
        label->installEventFilter(this);
    }
    void fit() {
        if (fitting_) return;
        fitting_ = true;
        QFont font = designed_.value_or(label_->font());
        designed_ = font;
        const QRect box = label_->contentsRect();
        auto overflows = [&](const QFont& f) {
            if (box.isEmpty() || label_->text().isEmpty()) return false;
            const QRect needed = QFontMetrics(f).boundingRect(QRect(0, 0, box.width(), 100000),
                                                              Qt::TextWordWrap, label_->text());
            return needed.height() > box.height() || needed.width() > box.width();
        };
        while (overflows(font) && font.pointSizeF() > kSmallestPoints)
            font.setPointSizeF(font.pointSizeF() - 0.25);
        label_->setFont(font);
        fitting_ = false;
    }

    // A caption that changes many times a second (a counter) is measured once, when it
    // is next drawn, not at every change.
    void fitLater() {
        pending_ = true;
        label_->update();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange && !fitting_) designed_.reset();
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
            (event->type() == QEvent::Paint && pending_)) {
            pending_ = false;
            fit();
        }
        return false;
    }

private:
    static constexpr double kSmallestPoints = 6.5;
    QLabel* label_;
    std::optional<QFont> designed_;
    bool fitting_ = false;
    bool pending_ = false;
};

Label::Label(Form& owner, const std::string& caption) : Control(owner, Impl{new QLabel}) {
    auto* l = label(widget());
    l->setText(toQ(caption));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    fit_ = new CaptionFit(l);
}

std::string Label::Caption() const {
    return fromQ(label(widget())->text());
}
void Label::setCaption(const std::string& caption) {
    label(widget())->setText(toQ(caption));
    fit_->fitLater();
}
void Label::setTransparent(bool transparent) {
    widget()->setAutoFillBackground(!transparent);
}

}  // namespace tovrin::ui
