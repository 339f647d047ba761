// The Windows tests run inside one application object, as the program does.
#include <gtest/gtest.h>

#include "app/calc_app.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    CCalcApp app;
    return RUN_ALL_TESTS();
}
