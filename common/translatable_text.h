#pragma once

// Marks a text that the windows show translated (common/ui/translations.h): the catalogue tool
// collects it, the compiler sees the plain English text, and the cores stay free of Qt. The
// definition is Qt's own, so either may come first.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
