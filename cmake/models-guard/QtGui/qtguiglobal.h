// First on kestravo_app_models' include path: every Qt GUI header starts by including this file,
// so a view model that reaches Qt GUI in any spelling (<QColor>, <QtGui/QColor>, through another
// header) fails to build here instead of pulling the views' ring in.
#error "kestravo_app_models must not reach Qt GUI: move the file to a view or drop the include"
