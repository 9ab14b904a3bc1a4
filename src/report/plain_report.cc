// Placeholder until the plain report lands.
#include "report/plain_report.h"

namespace zolven {

void writePlainReport(ReportStream&, const TallyStore&, int16_t) {}

}  // namespace zolven
