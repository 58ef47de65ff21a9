#pragma once

#include <vector>

namespace qpc {

// One destination pixel of a Lanczos (a = 3) resampling along one axis: the
// first source pixel it takes and the weights of that and the following
// ones, summing to one. When shrinking, the filter widens with the scale,
// so every source pixel counts.
struct ContribuicaoLanczos {
    int inicio = 0;
    std::vector<double> pesos;
};

// Every destination pixel's contribution, for `origem` source pixels
// resampled to `destino`.
std::vector<ContribuicaoLanczos> contribuicoes_lanczos(int origem, int destino);

} // namespace qpc
