#pragma once
// What assistive tools (screen readers, through the accessibility bus) are told about our
// widgets where Qt's own description would be wrong or empty.

namespace quorvel::qt {

// Installs our accessible interfaces ahead of Qt's. Once per application.
void installAccessibility();

}  // namespace quorvel::qt
