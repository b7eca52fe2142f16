// Moc needs a source beside the header of the definition-only windows.
#include "roomdesk/reports/record_query_windows.h"
