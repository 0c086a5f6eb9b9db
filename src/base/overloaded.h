// One visitor made of several lambdas: std::visit(Overloaded{[](A) {}, [](B) {}}, variant).
#pragma once

namespace zuvo {

template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

}  // namespace zuvo
