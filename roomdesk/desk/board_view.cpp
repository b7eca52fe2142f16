#include "roomdesk/desk/board_view.h"
