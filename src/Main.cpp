// Program entry.
#include "app/App.h"

int main(int argc, char** argv) {
    return tamborelle::RunApplication(argc, argv);
}
