#include "uci/uci.h"

int main() { return velmar::uci::RunUci(); }
