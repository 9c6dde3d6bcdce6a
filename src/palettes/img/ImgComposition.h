// The IMG tag of the image palette, composed from its fields.
#pragma once

#include <QString>

namespace larkspur {

struct ImgOptions {
    QString src;
    bool size = true; // "指定(&D)": write WIDTH and HEIGHT
    QString width;
    QString height;
    QString option; // further attributes, as typed
    bool useSmall = false;
};

// "<IMG SRC=\"src\"", then " WIDTH=\"w\" HEIGHT=\"h\"" with `size`, then
// " " + option when the option is not empty, then ">". UseSmall lowers the
// tag and attribute names only; values are written exactly as typed.
QString ComposeImg(const ImgOptions& options);

} // namespace larkspur
