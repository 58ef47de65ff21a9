#include "instrument/driver_calibrador.h"

#include "instrument/driver_qpc80.h"

namespace qpc {

const std::vector<std::shared_ptr<const DriverCalibrador>>& drivers_calibrador()
{
    // A new model is its driver beside this file and one line here.
    static const std::vector<std::shared_ptr<const DriverCalibrador>> lista = {
        std::make_shared<DriverQPC80>(),
    };
    return lista;
}

} // namespace qpc
