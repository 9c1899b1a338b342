// Makes the widget, camera and stand-in components known to the template registry under
// their class names ("RectTransform", "Button", "Camera"...), so window templates are data.
// Safe to call more than once.
#pragma once

namespace eng {

void RegisterUiComponents();

}  // namespace eng
