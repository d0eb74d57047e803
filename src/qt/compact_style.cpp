/*
 * Replaces six check-box and radio-button metrics with constants that ignore option and widget, so
 * they stay the same for every control.
 */
#include "qt/compact_style.h"

namespace quorvel::qt {

int CompactStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return 13;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return 4;
        // Without this fallback, every other metric would lose the base style's value.
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

}  // namespace quorvel::qt
