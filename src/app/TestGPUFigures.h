// TAMBORELLE_TEST_GPU="<feature level code> <video memory bytes>" (for
// example "0x9300 4000000000"): the end-to-end tests give the hub those
// figures once it has read the device's, before the program checks them.
// Without the variable, or with one that does not read as two numbers,
// nothing changes.
#pragma once

namespace tamborelle {

class GPUResources;

void ApplyTestGPUFigures(GPUResources& hub);

}  // namespace tamborelle
