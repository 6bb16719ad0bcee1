// The grid component's classes in the class registry.
#pragma once

void RegisterGridClasses();
