#include "common/TableCatalog.h"
