// Parses the program inside a function, behind a throw that comes first, so that nothing of it
// runs and nothing it declares outlives the check.
(function() {
var kelvoraParsed = {};
return {
    parsed : kelvoraParsed,
    check : function(kelvoraProgram) {
        try {
            eval(kelvoraProgram);
        } catch (kelvoraError) {
            return kelvoraError;
        }
        return null;
    }
};
})()
