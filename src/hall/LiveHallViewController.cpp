#include "hall/LiveHallViewController.h"
