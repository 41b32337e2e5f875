// Compiled into kestravo_app_models with that library's flags: view models never see Qt Widgets,
// so a widget that strays into the ring fails to build instead of pulling the views in.
#if __has_include(<QWidget>)
#error "kestravo_app_models must not reach Qt Widgets: move the file to a view or drop the widget"
#endif
