# One line a fuzz target: tamborelle_add_fuzz(<Name>Fuzz DEPS <libraries>)
