# One line a fuzz target: tamborelle_add_fuzz(<Name>Fuzz DEPS <libraries>)
tamborelle_add_fuzz(IccProfileFuzz DEPS tamborelle_core)
