// Placeholder until the graphic report lands.
#include "report/graphic_report.h"

namespace zolven {

void writeGraphicReport(ReportStream&, const TallyStore&, int16_t) {}

}  // namespace zolven
