/*
 * Asks a web service for search suggestions and reads its XML answer with expat. The instance
 * method checks the market, builds the URL, sends the request and passes the body to the static
 * parse, then normalises and deduplicates what comes back. Parsing is event-driven: expat calls
 * three small functions, which forward to a HintsXMLParser that gathers the hints.
 */
#include "sources/SearchHintsAdapter.hpp"

#include <expat.h>

#include <climits>
#include <memory>
#include <unordered_set>

#include "models/CountryCatalog.hpp"
#include "models/KeywordNormalizer.hpp"
#include "sources/HintsXMLParser.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {
namespace {

// Lets unique_ptr free the C parser on each way out, including the throw on malformed input.
struct ParserDeleter {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// The user pointer is the one given to XML_SetUserData, so it must point to a HintsXMLParser, here
// and in the two callbacks below.
void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char**) {
    static_cast<HintsXMLParser*>(user)->elementStarted(name);
}

void XMLCALL onEnd(void* user, const XML_Char* name) { static_cast<HintsXMLParser*>(user)->elementEnded(name); }

// Expat's text is not null-terminated, so the length is needed, and one run of text may arrive in
// several calls.
void XMLCALL onCharacters(void* user, const XML_Char* text, int length) {
    static_cast<HintsXMLParser*>(user)->characters(std::string_view(text, static_cast<std::size_t>(length)));
}

} // namespace

SearchHintsAdapter::SearchHintsAdapter(HTTPClient client, const SourceEndpoints& endpoints)
    : client_(std::move(client)), base_(endpoints.searchHints) {}

std::vector<SearchHint> SearchHintsAdapter::hints(const std::string& term, const std::string& market) const {
    const auto country = CountryCatalog::country(market);
    if (!country) throw SourceError::invalidInput("unknown country: " + market);
    const auto base = serviceBase(base_);
    if (!base) throw SourceError::transport("invalid hints base URL");
    const std::string url = *base + "/WebObjects/MZSearchHints.woa/wa/hints?" +
                            queryString({{"clientApplication", "Software"}, {"term", term}});
    if (!parseUrl(url)) throw SourceError::transport("could not build hints URL");
    const auto platform = StoreMarket::fromKey(market).platform;
    const auto body = client_.get(url, {{"X-Apple-Store-Front", country->storeFrontHeader(platform)}}, "hints").body;

    std::vector<SearchHint> kept;
    std::unordered_set<std::string> seen;
    for (auto& hint : parse(body)) {
        auto normalized = KeywordNormalizer::normalize(hint.term);
        // Duplicates are judged after normalising: of two hints that become the same term, the
        // first keeps its place and priority. The set stores a copy, which leaves the string free
        // to be moved below.
        if (normalized.empty() || !seen.insert(normalized).second) continue;
        kept.push_back(SearchHint{std::move(normalized), hint.priority});
    }
    return kept;
}

std::vector<SearchHint> SearchHintsAdapter::parse(std::string_view data) {
    HintsXMLParser delegate;
    // No namespace processing; no external entity or DTD is ever loaded.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (!parser) throw SourceError::decoding("hints", "malformed XML");
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetUserData(parser.get(), &delegate);
    XML_SetElementHandler(parser.get(), &onStart, &onEnd);
    XML_SetCharacterDataHandler(parser.get(), &onCharacters);
    // XML_Parse takes its length as an int, so a large answer is fed in pieces of 1 MiB.
    constexpr std::size_t kChunk = 1 << 20;
    // The body runs at least once, so an empty answer still gets a final call and is reported as
    // an error. The chunk is removed before the call, which makes data.empty() mark the last one:
    // 2.5 MiB goes in as 1, 1 and 0.5, with only the third final.
    do {
        const auto chunk = data.substr(0, kChunk);
        data.remove_prefix(chunk.size());
        if (XML_Parse(parser.get(), chunk.data(), static_cast<int>(chunk.size()), data.empty()) != XML_STATUS_OK) {
            const XML_Error code = XML_GetErrorCode(parser.get());
            const XML_LChar* text = XML_ErrorString(code);
            throw SourceError::decoding("hints", text != nullptr ? text : "malformed XML");
        }
    } while (!data.empty());
    return delegate.hints();
}

}
