/*
 * Builds a lookup table of shredded values so that many combinations can be valued without running
 * the formula for each one. The formula's instructions are rebuilt as a tree, with the earlier
 * draws' variables folded into constants. The outermost subtrees that are whole numbers depending
 * on the six numbers become parts, each with a known range. The table holds the shredded value for
 * every combination of part values, computed once by evaluating the tree above the parts. Indexes
 * then maps each combination of a block to its entry: by one weighted sum of the numbers when
 * every part is a linear form, otherwise by a small register program run over columns of kBlock
 * values.
 */
#include "model/FormulaTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvel {
namespace {

using expr::TFunction;
using expr::TOp;
using TKind = TFormulaTable::TIntOp::TKind;

// Integer parts are kept within 2^30, so that a sum or product of two parts
// still fits the 32-bit columns and extended precision holds every value.
constexpr std::int64_t kIntLimit = std::int64_t{1} << 30;

// A node of the formula's tree, rebuilt from its instructions.
struct TNode {
    enum class TType : std::uint8_t { Const, Number, Binary, Function };
    TType Type = TType::Const;
    TOp Op = TOp::Add;  // Add, Sub, Mul, Div or Pow for a binary node
    TFunction Fn = TFunction::Abs;
    // Children are indexes into the builder's Nodes; a function node uses only Left, and -1 marks
    // no child.
    int Left = -1, Right = -1;
    long double Value = 0;  // a constant's value
    int Place = 0;          // a number's place 0..5
    bool Negated = false;   // -n (a number pushed negated)

    // Whether the node is a whole number within the limit for every
    // combination, its range, and whether it depends on the numbers at all.
    bool Integer = false;
    // Varies is false for constants and for the earlier draws' fixed values. For a whole node that
    // does not vary, Lo equals Hi and is its value.
    bool Varies = false;
    std::int64_t Lo = 0, Hi = 0;

    // The node as a linear form of the numbers, where it is one.
    bool Linear = false;
    // The node equals the sum of Coef[k] times number k plus Const; n2 - 3 gives Coef
    // {0,1,0,0,0,0} and Const -3.
    std::array<std::int64_t, kNumbersPerDraw> Coef{};
    std::int64_t Const = 0;

    // Set by CollectParts; Evaluate then reads the part's value instead of descending into it.
    int Part = -1;  // the integer part this node is, if it is one
};

bool WithinLimit(std::int64_t lo, std::int64_t hi) { return lo >= -kIntLimit && hi <= kIntLimit; }

// The range of x^e over [lo, hi] for 0 <= e <= 30, or false beyond the limit.
bool PowerRange(std::int64_t lo, std::int64_t hi, int e, std::int64_t& rlo, std::int64_t& rhi) {
    // Each end is raised in extended precision and refused past the limit, so the cast to int64
    // never overflows.
    auto power = [e](std::int64_t x, std::int64_t& out) {
        long double r = 1;
        for (int k = 0; k < e; ++k) r *= static_cast<long double>(x);
        if (std::fabs(r) > static_cast<long double>(kIntLimit)) return false;
        out = static_cast<std::int64_t>(r);
        return true;
    };
    std::int64_t a = 0, b = 0;
    if (!power(lo, a) || !power(hi, b)) return false;
    // Odd powers keep order. Even powers peak at an end and fall to 0 when the range spans 0: [-3,
    // 2] squared gives 0..9. A zero exponent gives 1 even for 0.
    if (e == 0) {
        rlo = rhi = 1;
    } else if (e % 2 == 1) {
        rlo = a, rhi = b;
    } else {
        rhi = std::max(a, b);
        rlo = lo <= 0 && hi >= 0 ? 0 : std::min(a, b);
    }
    return true;
}

// Adds nodes bottom-up, deriving each node's range and linear form from its children as it is
// added; fixed holds the values of all 18 slots, of which only the earlier draws' are read.
class TTreeBuilder {
  public:
    explicit TTreeBuilder(const TFormulaValues& fixed) : fixed_(fixed) {}

    std::vector<TNode> Nodes;

    int Constant(long double value) {
        TNode n;
        n.Type = TNode::TType::Const;
        n.Value = value;
        // Only a whole constant within the limit takes part in integer ranges; 0.5 or 1e12 stay
        // plain constants evaluated as long double.
        if (value == std::trunc(value) && std::fabs(value) <= static_cast<long double>(kIntLimit)) {
            n.Integer = n.Linear = true;
            n.Lo = n.Hi = n.Const = static_cast<std::int64_t>(value);
        }
        return Add(n);
    }

    // A variable: one of the six numbers, or a fixed value of an earlier draw.
    int Variable(int slot, bool negated) {
        // Slots from kNumbersPerDraw up are p and t. They fold into constants, so a table is valid
        // only for the fixed values it was built with.
        if (slot >= kNumbersPerDraw) {
            const long double v = static_cast<long double>(fixed_[static_cast<std::size_t>(slot)]);
            return Constant(negated ? -v : v);
        }
        TNode n;
        n.Type = TNode::TType::Number;
        n.Place = slot;
        n.Negated = negated;
        n.Integer = n.Varies = n.Linear = true;
        // A negated number spans -kMaxNumber..-kMinNumber.
        n.Lo = negated ? -kMaxNumber : kMinNumber;
        n.Hi = negated ? -kMinNumber : kMaxNumber;
        n.Coef[static_cast<std::size_t>(slot)] = negated ? -1 : 1;
        return Add(n);
    }

    int Binary(TOp op, int left, int right) {
        const TNode& l = Nodes[static_cast<std::size_t>(left)];
        const TNode& r = Nodes[static_cast<std::size_t>(right)];
        TNode n;
        n.Type = TNode::TType::Binary;
        n.Op = op;
        n.Left = left;
        n.Right = right;
        n.Varies = l.Varies || r.Varies;
        // Only two whole operands can give a whole result. Div falls to the default below and is
        // never whole, so a quotient always lies above the parts.
        if (l.Integer && r.Integer) {
            switch (op) {
                case TOp::Add:
                    n.Integer = true, n.Lo = l.Lo + r.Lo, n.Hi = l.Hi + r.Hi;
                    n.Linear = l.Linear && r.Linear;
                    for (std::size_t k = 0; k < n.Coef.size(); ++k) n.Coef[k] = l.Coef[k] + r.Coef[k];
                    n.Const = l.Const + r.Const;
                    break;
                case TOp::Sub:
                    // A difference spans the left low minus the right high to the left high minus
                    // the right low: [1, 10] - [2, 5] gives -4..8.
                    n.Integer = true, n.Lo = l.Lo - r.Hi, n.Hi = l.Hi - r.Lo;
                    n.Linear = l.Linear && r.Linear;
                    for (std::size_t k = 0; k < n.Coef.size(); ++k) n.Coef[k] = l.Coef[k] - r.Coef[k];
                    n.Const = l.Const - r.Const;
                    break;
                case TOp::Mul: {
                    // Products of bounds within 2^30 stay within 2^60, inside int64; the limit
                    // check below then drops results past 2^30.
                    const std::int64_t c[] = {l.Lo * r.Lo, l.Lo * r.Hi, l.Hi * r.Lo, l.Hi * r.Hi};
                    n.Integer = true, n.Lo = *std::min_element(c, c + 4), n.Hi = *std::max_element(c, c + 4);
                    // A product is linear when one side is a constant.
                    const TNode* linear = !r.Varies ? &l : !l.Varies ? &r : nullptr;
                    const std::int64_t factor = !r.Varies ? r.Const : l.Const;
                    // When neither side varies, l is taken with r's constant as the factor; when
                    // both vary, the product has no linear form.
                    if (linear && linear->Linear && (l.Linear && r.Linear)) {
                        n.Linear = true;
                        for (std::size_t k = 0; k < n.Coef.size(); ++k) n.Coef[k] = linear->Coef[k] * factor;
                        n.Const = linear->Const * factor;
                    }
                    break;
                }
                case TOp::Pow:
                    // A whole exponent 0..30 that does not vary: repeated
                    // multiplication of whole numbers, exact within the limit.
                    if (!r.Varies && r.Lo == r.Hi && r.Lo >= 0 && r.Lo <= 30)
                        n.Integer = PowerRange(l.Lo, l.Hi, static_cast<int>(r.Lo), n.Lo, n.Hi);
                    break;
                default:
                    break;
            }
            // Past the limit the node stops being whole and is evaluated above the parts; its
            // children can still become parts.
            if (n.Integer && !WithinLimit(n.Lo, n.Hi)) n.Integer = false;
            if (!n.Integer) n.Linear = false;
        }
        return Add(n);
    }

    int Function(TFunction fn, int arg) {
        const TNode& x = Nodes[static_cast<std::size_t>(arg)];
        TNode n;
        n.Type = TNode::TType::Function;
        n.Fn = fn;
        n.Left = arg;
        n.Varies = x.Varies;
        if (x.Integer) {
            n.Integer = true;
            switch (fn) {
                case TFunction::Abs:
                    n.Hi = std::max(std::abs(x.Lo), std::abs(x.Hi));
                    // The range of ABS over [-5, 3] is 0..5, since the range spans 0.
                    n.Lo = x.Lo <= 0 && x.Hi >= 0 ? 0 : std::min(std::abs(x.Lo), std::abs(x.Hi));
                    break;
                case TFunction::Sqr:
                    n.Integer = PowerRange(x.Lo, x.Hi, 2, n.Lo, n.Hi);
                    break;
                case TFunction::Sign:
                    // The sign of each end bounds the sign over the range: [-2, 7] gives -1..1.
                    n.Lo = x.Lo > 0 ? 1 : x.Lo < 0 ? -1 : 0;
                    n.Hi = x.Hi > 0 ? 1 : x.Hi < 0 ? -1 : 0;
                    break;
                case TFunction::Int:
                case TFunction::Round:
                case TFunction::Trunc:
                    // A whole number rounds and truncates to itself.
                    n.Lo = x.Lo, n.Hi = x.Hi;
                    n.Linear = x.Linear, n.Coef = x.Coef, n.Const = x.Const;
                    break;
                case TFunction::Frac:
                    n.Lo = n.Hi = 0;
                    n.Linear = true, n.Coef = {}, n.Const = 0;
                    break;
                case TFunction::Not:
                    // NOT is -x - 1 on whole numbers, so [2, 7] maps to -8..-3.
                    n.Lo = -x.Hi - 1, n.Hi = -x.Lo - 1;
                    break;
                default:
                    // Every other function (SIN, SQRT, LN and the rest) leaves the node not whole.
                    n.Integer = false;
                    break;
            }
            if (n.Integer && !WithinLimit(n.Lo, n.Hi)) n.Integer = false;
            if (!n.Integer) n.Linear = false;
        }
        return Add(n);
    }

  private:
    int Add(const TNode& n) {
        Nodes.push_back(n);
        return static_cast<int>(Nodes.size()) - 1;
    }
    const TFormulaValues& fixed_;
};

// Maps the constant and slot operand forms onto the stack operation they perform, so the tree has
// one node kind per operation.
TOp BaseOp(TOp op) {
    switch (op) {
        case TOp::AddConst:
        case TOp::AddSlot:
            return TOp::Add;
        case TOp::SubConst:
        case TOp::SubSlot:
            return TOp::Sub;
        case TOp::MulConst:
        case TOp::MulSlot:
            return TOp::Mul;
        case TOp::DivConst:
        case TOp::DivSlot:
            return TOp::Div;
        case TOp::PowConst:
        case TOp::PowSlot:
            return TOp::Pow;
        default:
            return op;
    }
}

// The tree of the instructions: the root, or -1 when the instructions always
// fail (a Fail instruction, or a stack that does not end with one value).
int BuildTree(const std::vector<expr::TInstr>& code, TTreeBuilder& tree) {
    // Mirrors RunOn's value stack with node indexes. The size checks make malformed code give -1
    // instead of reading past the stack.
    std::vector<int> stack;
    for (const expr::TInstr& in : code) {
        switch (in.Op) {
            case TOp::PushConst:
                stack.push_back(tree.Constant(in.Const));
                break;
            case TOp::PushSlot:
            case TOp::PushNegSlot:
                stack.push_back(tree.Variable(in.Arg, in.Op == TOp::PushNegSlot));
                break;
            case TOp::Add:
            case TOp::Sub:
            case TOp::Mul:
            case TOp::Div:
            case TOp::Pow: {
                if (stack.size() < 2) return -1;
                const int right = stack.back();
                stack.pop_back();
                stack.back() = tree.Binary(in.Op, stack.back(), right);
                break;
            }
            case TOp::AddConst:
            case TOp::SubConst:
            case TOp::MulConst:
            case TOp::DivConst:
            case TOp::PowConst:
                if (stack.empty()) return -1;
                // The constant operand becomes a node of its own on the right, as RunOn applies
                // it.
                stack.back() = tree.Binary(BaseOp(in.Op), stack.back(), tree.Constant(in.Const));
                break;
            case TOp::AddSlot:
            case TOp::SubSlot:
            case TOp::MulSlot:
            case TOp::DivSlot:
            case TOp::PowSlot:
                if (stack.empty()) return -1;
                // A slot operand is never negated; a p or t slot becomes a constant in Variable.
                stack.back() = tree.Binary(BaseOp(in.Op), stack.back(), tree.Variable(in.Arg, false));
                break;
            case TOp::Function:
                if (stack.empty()) return -1;
                stack.back() = tree.Function(static_cast<TFunction>(in.Arg), stack.back());
                break;
            case TOp::Fail:
                return -1;
        }
    }
    return stack.size() == 1 ? stack.front() : -1;
}

// The parts: the outermost nodes that are whole numbers depending on the
// numbers; everything above them is left to the table.
void CollectParts(std::vector<TNode>& nodes, int index, std::vector<int>& parts) {
    TNode& n = nodes[static_cast<std::size_t>(index)];
    // A subtree that does not vary is evaluated directly in Evaluate and needs no part.
    if (!n.Varies) return;
    // A Number node is always whole and varying, so the descent stops at or above every number.
    // For SIN(n1)*n2 the parts are n1 (part 0) and n2 (part 1).
    if (n.Integer) {
        n.Part = static_cast<int>(parts.size());
        parts.push_back(index);
        return;
    }
    if (n.Left >= 0) CollectParts(nodes, n.Left, parts);
    if (n.Right >= 0) CollectParts(nodes, n.Right, parts);
}

bool Finite(long double x) { return std::fabs(x) <= std::numeric_limits<long double>::max(); }

// The value above the parts, by the same operations and checks as the
// formula's instructions; `parts` holds the value of every part.
long double Evaluate(const std::vector<TNode>& nodes, int index, const std::vector<std::int64_t>& parts,
                     TExprError& error) {
    const TNode& n = nodes[static_cast<std::size_t>(index)];
    // The part's value replaces its whole subtree, which is never descended into here.
    if (n.Part >= 0) return static_cast<long double>(parts[static_cast<std::size_t>(n.Part)]);
    switch (n.Type) {
        case TNode::TType::Const:
            return n.Value;
        case TNode::TType::Number:
            break;  // every number lies inside a part
        case TNode::TType::Binary: {
            const long double a = Evaluate(nodes, n.Left, parts, error);
            if (error != TExprError::None) return 0;
            const long double b = Evaluate(nodes, n.Right, parts, error);
            if (error != TExprError::None) return 0;
            long double r = 0;
            switch (n.Op) {
                case TOp::Add:
                    r = a + b;
                    break;
                case TOp::Sub:
                    r = a - b;
                    break;
                case TOp::Mul:
                    r = a * b;
                    break;
                case TOp::Div:
                    if (b == 0) {
                        error = TExprError::DivisionByZero;
                        return 0;
                    }
                    r = a / b;
                    break;
                default:
                    // Only Pow reaches here. Power reports its own errors, so no finite check
                    // follows.
                    return expr::Power(a, b, error);
            }
            if (!Finite(r)) error = TExprError::FloatingPoint;
            return r;
        }
        case TNode::TType::Function: {
            const long double x = Evaluate(nodes, n.Left, parts, error);
            if (error != TExprError::None) return 0;
            return expr::ApplyFunction(n.Fn, x, error);
        }
    }
    // Reached only by a Number node outside every part, which CollectParts never leaves.
    error = TExprError::FloatingPoint;
    return 0;
}

// The column program of a part's subtree; returns the register of its value.
class TProgramBuilder {
  public:
    TProgramBuilder(const std::vector<TNode>& nodes, std::vector<TFormulaTable::TIntOp>& program)
        : nodes_(nodes), program_(program) {}

    std::uint16_t Emit(int index) {
        const TNode& n = nodes_[static_cast<std::size_t>(index)];
        // Every node inside a part is whole. One that does not vary has Lo equal to Hi as its
        // value, within 2^30 and so within int32.
        if (!n.Varies) return Op(TKind::Const, 0, 0, static_cast<std::int32_t>(n.Lo));
        switch (n.Type) {
            case TNode::TType::Number: {
                const std::uint16_t load = Load(n.Place);
                return n.Negated ? Op(TKind::Neg, load, 0, 0) : load;
            }
            case TNode::TType::Binary: {
                const std::uint16_t a = Emit(n.Left);
                // A whole Pow has a constant exponent 0..30, so that exponent becomes an immediate
                // repeat count and the right subtree emits nothing.
                if (n.Op == TOp::Pow)
                    return Op(TKind::Pow, a, 0,
                              static_cast<std::int32_t>(nodes_[static_cast<std::size_t>(n.Right)].Lo));
                const std::uint16_t b = Emit(n.Right);
                // Only Add, Sub and Mul remain here, since a Div node is never whole and so never
                // inside a part.
                return Op(n.Op == TOp::Add ? TKind::Add : n.Op == TOp::Sub ? TKind::Sub : TKind::Mul, a, b, 0);
            }
            case TNode::TType::Function: {
                const std::uint16_t a = Emit(n.Left);
                switch (n.Fn) {
                    case TFunction::Abs:
                        return Op(TKind::Abs, a, 0, 0);
                    case TFunction::Sqr:
                        return Op(TKind::Mul, a, a, 0);
                    case TFunction::Sign:
                        return Op(TKind::Sign, a, 0, 0);
                    case TFunction::Not:
                        return Op(TKind::Not, a, 0, 0);
                    case TFunction::Frac:
                        // The fraction of a whole number is 0.
                        return Op(TKind::Const, 0, 0, 0);
                    default:
                        return a;  // INT, ROUND and TRUNC of a whole number
                }
            }
            case TNode::TType::Const:
                break;
        }
        return Op(TKind::Const, 0, 0, static_cast<std::int32_t>(n.Lo));
    }

    std::size_t Registers() const { return next_; }

  private:
    std::uint16_t Load(int place) {
        std::uint16_t& reg = loads_[static_cast<std::size_t>(place)];
        // loads_ stores the register plus 1, so that 0 means the place is not yet loaded.
        if (reg == 0) reg = static_cast<std::uint16_t>(Op(TKind::Load, 0, 0, place) + 1);
        return static_cast<std::uint16_t>(reg - 1);
    }
    std::uint16_t Op(TKind kind, std::uint16_t a, std::uint16_t b, std::int32_t imm) {
        program_.push_back({kind, next_, a, b, imm});
        return next_++;
    }

    const std::vector<TNode>& nodes_;
    std::vector<TFormulaTable::TIntOp>& program_;
    std::array<std::uint16_t, kNumbersPerDraw> loads_{};  // register + 1 of a loaded place
    std::uint16_t next_ = 0;
};

}  // namespace

std::optional<TFormulaTable> TFormulaTable::Build(const TCompiledFormula& formula, const TFormulaValues& fixed,
                                                  int digits, std::size_t maxEntries) {
    // A formula kept as text has no instructions to analyse.
    if (!formula.Compiled() || formula.Code().empty()) return std::nullopt;
    TTreeBuilder tree(fixed);
    const int root = BuildTree(formula.Code(), tree);
    std::vector<TNode>& nodes = tree.Nodes;

    TFormulaTable table;
    std::vector<int> parts;
    // With root -1 there are no parts and one entry of 0, matching the 0 a failing formula shreds
    // to; the empty weights then give index 0.
    if (root >= 0) CollectParts(nodes, root, parts);
    // The number of entries: the product of the parts' ranges.
    std::size_t entries = 1;
    for (int p : parts) {
        const TNode& n = nodes[static_cast<std::size_t>(p)];
        const auto size = static_cast<std::size_t>(n.Hi - n.Lo + 1);
        // The check comes before the multiplication, so entries never overflow. Parts of sizes 3
        // and 4 get strides 1 and 3 and 12 entries.
        if (size > maxEntries || entries > maxEntries / size) return std::nullopt;
        // Reg is filled only on the program path below.
        table.parts_.push_back({0, n.Lo, static_cast<std::int64_t>(entries)});
        entries *= size;
    }

    // The shredded value of every combination of the parts' values.
    table.values_.assign(entries, 0);
    if (root >= 0) {
        std::vector<std::int64_t> current(parts.size());
        for (std::size_t k = 0; k < parts.size(); ++k) current[k] = table.parts_[k].Lo;
        for (std::size_t e = 0; e < entries; ++e) {
            TExprError error = TExprError::None;
            const long double v = Evaluate(nodes, root, current, error);
            // A combination whose evaluation fails stores 0, as Shredded gives for a failing
            // formula.
            table.values_[e] = error == TExprError::None ? ShredValue(v, digits) : 0;
            // The next combination: the first part counts fastest.
            for (std::size_t k = 0; k < parts.size(); ++k) {
                if (current[k] < nodes[static_cast<std::size_t>(parts[k])].Hi) {
                    ++current[k];
                    break;
                }
                current[k] = table.parts_[k].Lo;
            }
        }
    }

    // The index as one linear form when every part is one.
    table.linear_ =
        std::all_of(parts.begin(), parts.end(), [&](int p) { return nodes[static_cast<std::size_t>(p)].Linear; });
    // With numbers 1..49, n1 + n2 is one part of range 2..98. It gets 97 entries, stride 1,
    // weights {1,1,0,0,0,0} and offset 0 - 2 = -2, so the index is n1 + n2 - 2.
    if (table.linear_) {
        // Every partial sum lies within the 32-bit range: the weights and the
        // offset are bounded by the entries times the parts' limit.
        std::array<std::int64_t, kNumbersPerDraw> weights{};
        std::int64_t offset = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const TNode& n = nodes[static_cast<std::size_t>(parts[k])];
            const std::int64_t stride = table.parts_[k].Stride;
            for (std::size_t place = 0; place < weights.size(); ++place) weights[place] += n.Coef[place] * stride;
            // Subtracting Lo rebases each part so that its lowest value lands on 0 of its stride.
            offset += (n.Const - n.Lo) * stride;
        }
        std::int64_t reach = std::abs(offset);
        for (std::size_t place = 0; place < weights.size(); ++place) {
            // reach bounds the index form's size for any numbers up to kMaxNumber. Past the int32
            // range the linear path is dropped in favour of the program.
            reach += std::abs(weights[place]) * kMaxNumber;
            table.linearWeights_[place] = static_cast<std::int32_t>(weights[place]);
        }
        table.linearOffset_ = static_cast<std::int32_t>(offset);
        // Records whether every weight fits in 16 bits.
        table.smallWeights_ = std::all_of(weights.begin(), weights.end(), [](std::int64_t v) {
            return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
        });
        table.linear_ = reach <= std::numeric_limits<std::int32_t>::max();
    }
    if (!table.linear_) {
        TProgramBuilder builder(nodes, table.program_);
        for (std::size_t k = 0; k < parts.size(); ++k) table.parts_[k].Reg = builder.Emit(parts[k]);
        // Each register gets a column of kBlock values, reused by every call.
        table.columns_.assign(builder.Registers() * kBlock, 0);
    }
    return table;
}

bool TFormulaTable::NumbersInRange(std::span<const TCombination> block) {
    // The block is read as block.size() * kNumbersPerDraw consecutive bytes from the first
    // combination's data.
    const std::uint8_t* bytes = block.data()->data();
    const std::size_t count = block.size() * kNumbersPerDraw;
    unsigned outside = 0;
    for (std::size_t i = 0; i < count; ++i)
        outside |= static_cast<unsigned>(static_cast<std::uint8_t>(bytes[i] - kMinNumber) >= kMaxNumber);
    return outside == 0;
}

bool TFormulaTable::Indexes(std::span<const TCombination> block, std::uint32_t* index) {
    // At most kBlock combinations are indexed per call, and index receives exactly n entries.
    const std::size_t n = std::min(block.size(), kBlock);
    // A single number out of range refuses the whole block with false before index is written.
    if (!NumbersInRange(block.first(n))) return false;
    if (linear_) return ForEachIndex(block.first(n), [&](std::size_t i, std::uint32_t k) { index[i] = k; });
    // columns_ is scratch storage of the table, so each call overwrites the registers of the last.
    auto column = [&](std::uint16_t reg) { return columns_.data() + std::size_t{reg} * kBlock; };
    // Instructions run in emit order, so every operand register is written before it is read.
    for (const TIntOp& op : program_) {
        std::int32_t* d = column(op.Dst);
        const std::int32_t* a = column(op.A);
        const std::int32_t* b = column(op.B);
        switch (op.Kind) {
            case TKind::Load:
                for (std::size_t i = 0; i < n; ++i) d[i] = block[i][static_cast<std::size_t>(op.Imm)];
                break;
            case TKind::Const:
                std::fill(d, d + n, op.Imm);
                break;
            case TKind::Add:
                for (std::size_t i = 0; i < n; ++i) d[i] = a[i] + b[i];
                break;
            case TKind::Sub:
                for (std::size_t i = 0; i < n; ++i) d[i] = a[i] - b[i];
                break;
            case TKind::Mul:
                for (std::size_t i = 0; i < n; ++i) d[i] = a[i] * b[i];
                break;
            case TKind::Neg:
                for (std::size_t i = 0; i < n; ++i) d[i] = -a[i];
                break;
            case TKind::Abs:
                for (std::size_t i = 0; i < n; ++i) d[i] = a[i] < 0 ? -a[i] : a[i];
                break;
            case TKind::Sign:
                for (std::size_t i = 0; i < n; ++i) d[i] = (a[i] > 0) - (a[i] < 0);
                break;
            case TKind::Not:
                for (std::size_t i = 0; i < n; ++i) d[i] = -a[i] - 1;
                break;
            case TKind::Pow:
                std::fill(d, d + n, 1);
                // Repeated multiplication Imm times; an exponent of 0 leaves every value 1.
                for (std::int32_t e = 0; e < op.Imm; ++e)
                    for (std::size_t i = 0; i < n; ++i) d[i] *= a[i];
                break;
        }
    }
    std::fill(index, index + n, 0u);
    for (const TPart& part : parts_) {
        const std::int32_t* v = column(part.Reg);
        for (std::size_t i = 0; i < n; ++i)
            index[i] += static_cast<std::uint32_t>((static_cast<std::int64_t>(v[i]) - part.Lo) * part.Stride);
    }
    return true;
}

}  // namespace corvel
