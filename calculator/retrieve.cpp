#include "calculator/retrieve.h"

void retrieve_dataset() {}
