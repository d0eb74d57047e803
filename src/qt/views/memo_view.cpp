// A multi-line text editor without wrapping. The text crosses between the model's CR LF bytes
// and Qt's paragraphs in the two calls marked below, and nowhere else.

#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "forms/text_controls.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"

namespace quorvel::qt {

namespace {

QPlainTextEdit* makeEditor(QWidget& parent) {
    auto* memo = new QPlainTextEdit(&parent);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

class MemoView : public ControlView {
public:
    MemoView(ViewHost& host, forms::Memo& memo, QWidget& parent)
        : ControlView(host, makeEditor(parent)), memo_(memo) {}

    void connectInput() override {
        QObject::connect(&editor(), &QPlainTextEdit::textChanged, &editor(), [this] {
            // Qt's text into the model.
            host_.user([&] { memo_.userEdit(memoToAnsi(editor().toPlainText())); });
        });
    }

    void sync() override {
        const QSignalBlocker blocker(&editor());
        // The model's text into Qt.
        const QString text = memoFromAnsi(memo_.text());
        if (editor().toPlainText() != text)
            editor().setPlainText(text);
    }

    QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

private:
    QPlainTextEdit& editor() const { return static_cast<QPlainTextEdit&>(widget()); }
    forms::Memo& memo_;
};

}  // namespace

std::unique_ptr<ControlView> makeMemoView(ViewHost& host, forms::Control& control,
                                          QWidget& parent) {
    return std::make_unique<MemoView>(host, static_cast<forms::Memo&>(control), parent);
}

}  // namespace quorvel::qt
