// Compiled with the include paths of the shell, every clock, the document and
// the resources: Qt must not be among them, since the framework keeps it PRIVATE.

#if __has_include(<QObject>) || __has_include(<QtCore/QObject>)
#error "Qt is on the include path above the framework: a framework library links it PUBLIC"
#endif
