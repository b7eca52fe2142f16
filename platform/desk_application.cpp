#include "platform/desk_application.h"

#include "platform/desk_window.h"
#include "platform/qt_translation.h"

void prepareDeskApplication()
{
    installQtChineseTranslation();
    useChineseLocale();
    installEnterPressesButton();
}
