// The help viewer window (Qt Help) lives here.
