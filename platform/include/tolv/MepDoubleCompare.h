#pragma once

namespace tolv {

// A less-than that takes values closer than the tolerance for equal, for ordered sets of measured values.
// A copy carries its tolerance.
class MepDoubleCompare
{
public:
    explicit MepDoubleCompare(double tolerance) : m_tolerance(tolerance) {}

    bool operator()(double a, double b) const { return a < b - m_tolerance; }
    double GetTolerance() const { return m_tolerance; }

private:
    double m_tolerance;
};

} // namespace tolv
