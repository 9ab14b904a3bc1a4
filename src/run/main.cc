// The program entry: hands the arguments, without the program's own path,
// to the run and exits with its status.
#include <string>
#include <vector>

#include "run/run.h"

int main(int argc, char** argv) {
  return zolven::runZolven(std::vector<std::string>(argv + 1, argv + argc));
}
