// Moldra: the program a person starts (product/launch.h says how it starts).
#include "product/launch.h"

int main(int argc, char** argv)
{
    return moldra::runMoldra(argc, argv);
}
