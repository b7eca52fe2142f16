#pragma once
// The CJK fonts of the prints, with their character map mended for the saved PDFs' text: the
// installed fonts give one glyph to an ideograph and to the radical or stroke that looks like
// it (入 and ⼊), and the PDF writer names each glyph by the lowest code point that maps to it,
// so a saved bill would read back as radicals and "入住" could not be found in it. The mended
// fonts, written once to the user's cache folder, map such a glyph from the ideograph alone.

#include <QString>

// The family that stands for an installed CJK family ("Noto Serif CJK SC"): its mended copy,
// or the installed family itself when the copy cannot be made.
QString mendedCjkFamily(const QString& installedFamily);
