// Registers the catalogue's stream types, builds the application (which opens its
// resource file and ends the program with exit code 1 when that fails), runs it until
// the quit command, and ends with exit code 0.
#include "app/catalog_app.h"
#include "catalog/disk_log.h"

int main() {
    RegisterCatalogTypes();
    {
        TCatalogApp App;
        App.Run();
    }
    return 0;
}
