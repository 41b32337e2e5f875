// First on kestravo_app_models' include path: every Qt Widgets header starts by including this
// file, so a view model that reaches a widget in any spelling (<QWidget>, <QtWidgets/QWidget>,
// through another header) fails to build here instead of pulling the views' ring in.
#error "kestravo_app_models must not reach Qt Widgets: move the file to a view or drop the widget"
