// Varnolt: writes table-handling code and JSON exports for the tables of an
// SQLite database.
#include "Startup.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
