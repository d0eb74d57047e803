#pragma once
// The platform's style with the tighter check-box and radio-button metrics of the classic
// layout (13-pixel indicators, 4 pixels to the text), so that captions fit the laid-out widths.

#include <QProxyStyle>

namespace quorvel::qt {

class CompactStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

}  // namespace quorvel::qt
