// Placeholder so an empty subsystem folder still forms an object library.
