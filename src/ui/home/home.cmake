# The compact home page, its controls, actions, region pickers and result sheets.
