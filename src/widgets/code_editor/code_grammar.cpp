/*
 * Builds the three grammars the editor knows, each once on first request, from space-separated
 * word lists, and keeps them in function-local statics. Each maker fills only the parts its
 * language uses: GLSL gets a '#' directive, JavaScript gets quote characters and template strings,
 * and WGSL gets nested comments and an '@' attribute. Everything else keeps the struct's defaults.
 */
#include "widgets/code_editor/code_grammar.h"

namespace {

// Splitting on single spaces and skipping empty pieces means doubled spaces, and the spaces where
// one literal piece joins the next, add no empty word. A repeated word is kept only once.
QSet<QString> words(const char *list)
{
    QSet<QString> result;
    for (const QString &word :
         QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        result.insert(word);
    return result;
}

CodeGrammar makeGlsl()
{
    CodeGrammar g;
    g.name = QStringLiteral("glsl");
    g.keywords = words(
        "break continue do for while if else switch case default return discard const in out "
        "inout uniform varying attribute layout centroid flat smooth noperspective precision "
        "highp mediump lowp invariant struct buffer shared coherent volatile restrict readonly "
        "writeonly subroutine patch sample");
    g.types = words(
        "void bool int uint float double vec2 vec3 vec4 dvec2 dvec3 dvec4 bvec2 bvec3 bvec4 ivec2 "
        "ivec3 ivec4 uvec2 uvec3 uvec4 mat2 mat3 mat4 mat2x2 mat2x3 mat2x4 mat3x2 mat3x3 mat3x4 "
        "mat4x2 mat4x3 mat4x4 sampler1D sampler2D sampler3D samplerCube sampler2DShadow "
        "sampler2DArray isampler2D usampler2D image2D");
    g.builtIns = words(
        "gl_FragCoord gl_FragColor gl_Position gl_PointSize gl_FragDepth gl_VertexID "
        "gl_InstanceID radians degrees sin cos tan asin acos atan pow exp log exp2 log2 sqrt "
        "inversesqrt abs sign floor ceil fract mod min max clamp mix step smoothstep length "
        "distance dot cross normalize reflect refract texture texture2D textureLod dFdx dFdy "
        "fwidth");
    // GLSL sets no quote characters, so no string is recognised in it.
    g.literals = words("true false");
    g.directive = QLatin1Char('#');
    return g;
}

CodeGrammar makeJavascript()
{
    CodeGrammar g;
    // JavaScript sets no types, so class names such as Map or Promise are coloured as built-ins.
    g.name = QStringLiteral("javascript");
    g.keywords = words(
        "as in of if for while finally var new function do return void else break catch "
        "instanceof with throw case default try switch continue typeof delete let yield const "
        "class debugger async await static import from export extends get set super");
    g.builtIns = words(
        "Math JSON Object Array String Number Boolean Date RegExp Map Set Promise Symbol Error "
        "console window document parseInt parseFloat isNaN isFinite arguments require module");
    // `this` is listed with the literals, not the keywords.
    g.literals = words("true false null undefined NaN Infinity this");
    // Both double and single quotes open a one-line string.
    g.quotes = QStringLiteral("\"'");
    g.templateStrings = true;
    return g;
}

CodeGrammar makeWgsl()
{
    CodeGrammar g;
    g.name = QStringLiteral("wgsl");
    // Address spaces and access modes such as private, storage and read_write are coloured as
    // keywords.
    g.keywords = words(
        "fn let var const override struct alias return if else loop for while break continue "
        "continuing discard switch case default enable requires diagnostic const_assert "
        "private workgroup uniform storage read write read_write");
    g.types = words(
        "bool i32 u32 f32 f16 vec2 vec3 vec4 vec2f vec3f vec4f vec2i vec3i vec4i vec2u vec3u "
        "vec4u mat2x2 mat2x3 mat2x4 mat3x2 mat3x3 mat3x4 mat4x2 mat4x3 mat4x4 mat4x4f mat3x3f "
        "array atomic ptr sampler texture_2d texture_3d texture_cube texture_storage_2d");
    g.builtIns = words(
        "abs acos asin atan atan2 ceil clamp cos cross degrees distance dot exp exp2 floor fract "
        "length log log2 max min mix normalize pow radians reflect round select sign sin "
        "smoothstep sqrt step tan textureSample textureLoad arrayLength");
    g.literals = words("true false");
    g.nestedComments = true;
    g.attribute = QLatin1Char('@');
    return g;
}

} // namespace

const CodeGrammar &CodeGrammar::glsl()
{
    // Initialised once, thread-safely, on the first call; every later call returns the same
    // object, whose address CodeLanguage entries hold.
    static const CodeGrammar grammar = makeGlsl();
    return grammar;
}

const CodeGrammar &CodeGrammar::javascript()
{
    static const CodeGrammar grammar = makeJavascript();
    return grammar;
}

const CodeGrammar &CodeGrammar::wgsl()
{
    static const CodeGrammar grammar = makeWgsl();
    return grammar;
}
