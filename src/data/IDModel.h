#pragma once
// The base of every database record: its position in its list and its name.
#include "data/Record.h"

struct IDModel {
    int id = 0;
    Text name;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
    }
};
