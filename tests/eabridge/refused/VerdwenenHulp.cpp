// The library of the add-in without it: it lies beside that add-in in the build tree only.

__attribute__((visibility("default"))) int VerdwenenHulp() {
    return 0;
}
