// A shared library that is no Qt plugin: something else that ended up in the add-in folder.

extern "C" __attribute__((visibility("default"))) int trevolo_geen_plugin() {
    return 0;
}
