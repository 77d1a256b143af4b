# One line a fuzz target: tamborelle_add_fuzz(<Name>Fuzz DEPS <libraries>)
tamborelle_add_fuzz(PaddedTextFuzz DEPS tamborelle_core)
tamborelle_add_fuzz(IccProfileFuzz DEPS tamborelle_core)
