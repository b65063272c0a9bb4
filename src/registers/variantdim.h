#pragma once

#include <QString>
#include <array>

namespace qelvar {

// The three ways an article comes in. Their order is the order of the
// pairing tabs and of the requirement's colour, size, model columns.
enum class VariantDim { Colour = 0, Size = 1, Model = 2 };

inline constexpr std::array<VariantDim, 3> kVariantDims = {VariantDim::Colour, VariantDim::Size,
                                                           VariantDim::Model};

// "sh", "cm" or "xh": the suffix of tCPsh, tCLcm, tDPxh ...
QString DimSuffix(VariantDim dim);
// The value column of the variant and line tables: shCode, cmCode, xhCode.
QString DimCodeColumn(VariantDim dim);
// The pairing table: tDPsh, tDPcm, tDPxh.
QString DimPairingTable(VariantDim dim);
// The pairing's product and material columns: cpSH / clSH and twins.
QString DimProductColumn(VariantDim dim);
QString DimMaterialColumn(VariantDim dim);
// "色号", "尺码", "型号" -- the word the messages and captions use.
QString DimWord(VariantDim dim);
// "色", "码", "型" -- the short word of the 不分色 / 唯一色 messages.
QString DimShortWord(VariantDim dim);

} // namespace qelvar
